/*
 * Turns a ditto of the run's block into a part file for its detail that an assembly can place.
 * write_sub_part stops a detail from nesting in itself and hands over to write_one_sub_part, which
 * names the part, joins the ditto to an entry of nx_subpart_list that already stands for it, or
 * appends one and then reuses a file on disk or writes a new part. Sub-parts of member dittos are
 * written first, by recursion, before the outer part is opened. The list and Parts_index are
 * shared state that must stay in step, and nx_write, nx_placing and run_error_flag are saved and
 * put back around a write.
 */
#include "nx/writer/structure/sub_parts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/reports/entity_account.h"
#include "gco/access/attribute_access.h"
#include "gco/model/block_copy.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/structure.h"
#include "math/vectors.h"
#include "model_ops/entity_transforms.h"
#include "nx/writer/drafting/views/pmi_views_ug.h"
#include "nx/writer/features/sketches_ug.h"
#include "nx/writer/services/attributes.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/palette.h"
#include "nx/writer/services/part_files.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "nx/writer/solids/solids_ps.h"
#include "nx/writer/structure/expressions_views.h"
#include "nx/writer/structure/finish_part.h"
#include "nx/writer/structure/ref_sets.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/search_paths.h"

// The transform and scale the members of the current part are written under. write_one_sub_part
// sets it after the nested sub-parts are done and puts the caller's value back at its end.
Nx_placing nx_placing;

namespace {

// Filled by the first find_ug_part call and kept until reset_sub_parts.
std::vector<std::string> search_dirs;
// Kept apart from the vector, so that a search path with no directories is not read again at the
// next lookup.
bool search_read = false;

// An empty slot gives -1, so callers can compare the result with an entity type without testing
// the header first.
int kind(const HEntity_definition& s) { return s.header && s.he_id >= 0 ? s.header->entity_type : -1; }

// Copies the returned string and frees it here, so the caller owns nothing. The flag tells an
// absent attribute from one whose text is empty; both give an empty string.
std::string text_attribute(HEntity_definition* slots, int id, int code, bool& present) {
  std::string text;
  char* value = code == 1001 ? get_tag_attribute(slots, id) : get_text_attribute(slots, id, code);
  present = value != nullptr;
  if (value) {
    text = value;
    gco_free(value);
  }
  return text;
}

std::string last_component(const std::string& path) {
  const std::size_t cut = path.rfind('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Six significant digits: 25.4 gives "25.4" and 0.123456789 gives "0.123457". Two scales that
// differ only beyond that give the same text, and unique_part_path then keeps their files apart.
std::string factor_text(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", x);
  return buffer;
}

std::string out_base() { return nx_write.top_part_name; }


// Checks range and type before the cast, so an id outside the block or of another entity type
// gives null.
const DETAIL* detail_record(const GCO_block_struct& block, int detail) {
  if (detail < 0 || detail >= block.num_ents || kind(block.gco_data[detail]) != GCO_DETAIL) return nullptr;
  return static_cast<const DETAIL*>(block.gco_data[detail].entity);
}

// Whether an existing part file opens as a part of this layer in the
// run's units.
bool reusable_part(const std::string& file, int units_code) {
  // A part already loaded in the session is asked as it stands and left loaded; one opened here
  // for the question is closed again.
  tag_t part = UF_PART_ask_part_tag(file.c_str());
  const bool was_loaded = part != NULL_TAG;
  if (!was_loaded) {
    UF_PART_load_status_t status{};
    const int rc = UF_PART_open(file.c_str(), &part, &status);
    // Freed before the result is tested, so a failed open releases its status arrays too.
    UF_PART_free_load_status(&status);
    if (rc != 0 || part == NULL_TAG) return false;
  }
  int units = 0;
  const bool same = UF_PART_ask_units(part, &units) == 0 && units == units_code;
  if (!was_loaded) UF_PART_close(part, 1, 1);
  return same;
}

// 25.4 within 0.01 counts as inches; any other value, such as 1 or 10, counts as millimetres.
int units_code_of_run() { return std::fabs(run_settings.units - 25.4) <= 0.01 ? NX_UNITS_INCH : NX_UNITS_MM; }

// The text is compared first, so equal paths match even when no file exists yet; the disk is asked
// only about differing spellings.
bool names_one_file(const std::string& a, const std::string& b) {
  return a == b || os_same_file(a.c_str(), b.c_str()) != 0;
}

// The scales are compared by ratio: against 25.4, 25.40001 is the same part (off by 4e-7) and
// 25.4001 is not (4e-6). An entry of scale 0 matches nothing, which also guards the division.
bool same_part(const Nx_subpart_entry& e, int detail, double scale, int mirror) {
  return e.detail == detail && e.mirror == mirror && e.scale != 0 && std::fabs(scale / e.scale - 1) < 1e-6;
}

// The listed sub-parts by file name, by detail and by what their files are
// on the disk, kept beside the parts list: every new sub-part is compared
// with all the others, and a walk of the list (or a lookup of each file)
// each time made assemblies of many details quadratic.  Entries appended to
// the list are taken in when next asked; an entry's file is looked up again
// when its file name changes and after the run has written its file.
struct Parts_index {
  // The vectors below run parallel to the list up to this count, and the maps hold positions in
  // it. The list may therefore be appended to or emptied whole, but not reordered or thinned out.
  std::size_t size = 0;            // entries of the list taken in
  std::vector<std::string> names;  // each entry's file name as indexed
  std::vector<std::string> files;  // each entry's file key ("" for none)
  std::vector<char> stale;         // whether the entry's file is to be looked up
  // Positions waiting for a disk lookup, each at most once because mark_stale tests the stale flag
  // first.
  std::vector<std::size_t> to_look_up;
  std::unordered_map<std::string, std::vector<std::size_t>> by_name;
  std::unordered_map<std::string, std::vector<std::size_t>> by_file;
  // Not touched by a renaming: an entry's detail stays what it was when the entry was appended.
  std::unordered_map<int, std::vector<std::size_t>> by_detail;
};
Parts_index parts_index;

void drop_index(std::unordered_map<std::string, std::vector<std::size_t>>& map, const std::string& key,
                std::size_t index) {
  const auto it = map.find(key);
  if (it == map.end()) return;
  // A key whose last position goes is erased as well, since path_listed takes a key that is
  // present to mean a listed path.
  it->second.erase(std::remove(it->second.begin(), it->second.end(), index), it->second.end());
  if (it->second.empty()) map.erase(it);
}

void mark_stale(std::size_t index) {
  Parts_index& x = parts_index;
  // A position not yet taken in needs no mark here, as sync_parts_index queues it when it takes
  // the entry in.
  if (index >= x.size || x.stale[index]) return;
  x.stale[index] = 1;
  x.to_look_up.push_back(index);
}

// Brings the index up to the list: new entries taken in, changed names
// moved, stale files looked up.
void sync_parts_index() {
  Parts_index& x = parts_index;
  // A list emptied elsewhere starts the index again.
  if (x.size > nx_subpart_list.size()) x = Parts_index{};
  for (std::size_t i = x.size; i < nx_subpart_list.size(); ++i) {
    const Nx_subpart_entry& e = nx_subpart_list[i];
    x.names.push_back(e.part_file);
    x.files.emplace_back();
    x.stale.push_back(0);
    x.by_name[e.part_file].push_back(i);
    x.by_detail[e.detail].push_back(i);
    // Raised before mark_stale, which ignores positions at or beyond the size and would otherwise
    // leave the new entry without a file key.
    x.size = i + 1;
    mark_stale(i);
  }
  for (std::size_t i : x.to_look_up) {
    const std::string& name = nx_subpart_list[i].part_file;
    // A changed name is noticed only for queued entries, so code that alters part_file must call
    // renamed_entry afterwards.
    if (x.names[i] != name) {
      drop_index(x.by_name, x.names[i], i);
      x.names[i] = name;
      x.by_name[name].push_back(i);
    }
    if (!x.files[i].empty()) drop_index(x.by_file, x.files[i], i);
    // The key is empty while there is no file to identify. write_one_sub_part marks the entry
    // stale after writing, which brings it back here for the key of the new file.
    x.files[i] = os_identity_key(os_file_identity(name.c_str()));
    if (!x.files[i].empty()) x.by_file[x.files[i]].push_back(i);
    x.stale[i] = 0;
  }
  x.to_look_up.clear();
}

// The pointer goes into the map, so it must be used before the next sync_parts_index can change
// that map.
const std::vector<std::size_t>* listed(const std::unordered_map<std::string, std::vector<std::size_t>>& map,
                                        const std::string& key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

bool path_listed(const std::string& path) {
  sync_parts_index();
  return listed(parts_index.by_name, path) != nullptr;
}

// The entry's file name changed: it is indexed again when next asked.
void renamed_entry(std::size_t index) {
  // The sync comes first so that a just appended entry is in the index, under its old name or its
  // new one, before it is marked.
  sync_parts_index();
  mark_stale(index);
}

// The first listed entry that has the path, or that has the detail, scale
// and mirror sense and stands for an existing part; -1 for none.
long first_holder(const std::string& path, int detail, double scale, int mirror) {
  sync_parts_index();
  long first = -1;
  // Keeps the lowest list position, so the answer does not depend on which of the two maps is
  // searched first.
  auto take = [&](std::size_t i) {
    if (first < 0 || static_cast<long>(i) < first) first = static_cast<long>(i);
  };
  // A path match counts whatever the entry's state. The path has been through unique_part_path, so
  // an entry under it has this same detail, scale and mirror sense.
  if (const auto* named = listed(parts_index.by_name, path))
    for (std::size_t i : *named) take(i);
  const auto it = parts_index.by_detail.find(detail);
  if (it != parts_index.by_detail.end())
    for (std::size_t i : it->second) {
      const Nx_subpart_entry& e = nx_subpart_list[i];
      // An entry in state 1 carries the name of the file that was found, not the name built for
      // the detail, so the search by path can miss it and the detail has to be asked.
      if (e.state == 1 && same_part(e, detail, scale, mirror)) take(i);
    }
  return first;
}

// Whether another part of the run has the file: the top part, or the
// sub-part of another detail, scale or mirror sense.
bool held_by_another(const std::string& path, int detail, double scale, int mirror) {
  if (names_one_file(path, nx_part_file_name(nx_write.top_part_name))) return true;
  sync_parts_index();
  // An entry with the same detail, scale and mirror sense is not another part, so a second ditto
  // of a detail gets the path the first one got.
  auto another = [&](const std::vector<std::size_t>* holders) {
    if (holders)
      for (std::size_t i : *holders)
        if (!same_part(nx_subpart_list[i], detail, scale, mirror)) return true;
    return false;
  };
  if (another(listed(parts_index.by_name, path))) return true;
  // Asked last because it needs the disk. It catches two different names that lead to one existing
  // file, where a write under one would replace the other.
  const std::string key = os_identity_key(os_file_identity(path.c_str()));
  return !key.empty() && another(listed(parts_index.by_file, key));
}

// The path, or, when another part of the run has it (names that clean
// alike, a top part named like a sub-part), the first of "<name>__2.prt",
// "<name>__3.prt", ... that none has.
std::string unique_part_path(const std::string& path, int detail, double scale, int mirror) {
  if (!held_by_another(path, detail, scale, mirror)) return path;
  // Cuts the four characters of ".prt", which make_sub_part_names guarantees at the end of the
  // path.
  const std::string stem = path.substr(0, path.size() - 4);
  for (int n = 2;; ++n) {
    const std::string candidate = stem + "__" + std::to_string(n) + ".prt";
    // If detail 7 holds bolt.prt, detail 9 gets bolt__2.prt. A later ditto of detail 9 passes over
    // bolt.prt again, finds bolt__2.prt held by its own entry and gets the same name.
    if (!held_by_another(candidate, detail, scale, mirror)) {
      log_info("INFO : Sub-part %s is another part of this run: written as %s\n", path.c_str(), candidate.c_str());
      return candidate;
    }
  }
}

// While a scaled detail's copy is written its slots are the account's, so
// that what the part leaves out is named as the entity of the run's block;
// closed again before the run's own slots are written (and when the write
// leaves early).
class Account_of_copy {
 public:
  void open(const GCO_block_struct& copy, const std::vector<int>& sources) {
    account_copy_open(copy.gco_data, sources);
    open_ = true;
  }
  void close() {
    // The flag makes a second call do nothing, so the destructor may follow an explicit close.
    if (open_) account_copy_close();
    open_ = false;
  }
  ~Account_of_copy() { close(); }

 private:
  bool open_ = false;
};

}  // namespace

void reset_sub_parts() {
  search_dirs.clear();
  search_read = false;
  nx_subpart_list.clear();
  // Dropped together with the list: sync_parts_index notices only a list shorter than the index,
  // so one emptied and refilled to the old length would be matched against stale positions.
  parts_index = Parts_index{};
  nx_placing = Nx_placing{};
}

// Null, empty text, "#" and "#12" give 0; "bolt" and "#12a" give 1. A number sign followed by
// nothing but digits is thus not taken as a file name.
int is_geom_file_text(const char* text) {
  if (!text || !text[0]) return 0;
  if (text[0] != '#') return 1;
  // The cast is needed because isdigit is undefined for negative char values other than EOF.
  for (const char* c = text + 1; *c; ++c)
    if (!std::isdigit(static_cast<unsigned char>(*c))) return 1;
  return 0;
}

// Tries prefix plus text, then falls back to prefix plus detail number when the text is too long
// or use_id is set; both cases report overflow 1. With prefix "out/", text "lib/bolt", scale 2 and
// mirror -1 the name is "out/bolt_-2", and the fallback for detail 17 is "out/17_-2". The caller's
// text is shortened and sanitised in place, so it must be set again before another call.
void build_part_file_name(std::string& out, std::string& text, int& overflow, const std::string& prefix,
                          const std::string& base, int detail, int use_id, double scale, int mirror,
                          std::size_t limit) {
  const double x = scale * mirror;
  const bool plain = std::fabs(x - 1) <= 1e-7;
  overflow = 0;
  if (use_id == 0) {
    const std::size_t cut = text.rfind('/');
    // A slash at the very start does not count as a cut, so "/bolt" goes to sanitise_name whole.
    if (cut != std::string::npos && cut != 0) text.erase(0, cut + 1);
    sanitise_name(text);
    out = prefix;
    out += text;
    if (!plain) {
      out += '_';
      out += factor_text(x);
    }
    // The limit applies to the last path component; directories in the prefix do not count towards
    // it.
    if (last_component(out).size() <= limit) return;
  }
  overflow = 1;
  out = prefix;
  out += std::to_string(detail);
  if (!plain) {
    out += '_';
    out += factor_text(x);
  }
  const std::size_t c = last_component(out).size();
  if (c <= limit) return;
  const std::size_t length = base.size();
  if (out.size() >= length) {
    // Shortens the stretch that base takes up at the front and keeps the detail number. With base
    // "assembly", detail 12345 and limit 10, "assembly_12345" is 4 too long, so 4 characters go at
    // position 4 and "asse_12345" remains. The minimum keeps the start of the erased range from
    // falling below zero.
    const std::size_t remove = std::min(c - limit, length);
    out.erase(length - remove, remove);
  }
}

// Builds the file path and the node text of the component in two separate passes, since their
// limits differ: 3441 and 30 characters. The messages appear only while the path is not yet
// listed, so further dittos of a written detail are named silently. The path may still be changed
// afterwards by unique_part_path.
int make_sub_part_names(HEntity_definition* slots, int ditto, int mirror, double scale, std::string& path,
                        std::string& node) {
  const DITTO* record = static_cast<const DITTO*>(slots[ditto].entity);
  const int detail = record->detail_id;
  const std::string base = out_base();
  std::string prefix;
  // With a base of "out/car" the prefix is "out/car_" when names are concatenated and "out/"
  // otherwise.
  if (run_settings.concat_assy) {
    prefix = base;
    prefix += '_';
  } else {
    const std::size_t cut = base.rfind('/');
    if (cut != std::string::npos) prefix = base.substr(0, cut + 1);
  }
  bool has_tag = false, has_mpart = false, has_ext = false, has_node = false, has_ref = false;
  std::string detail_name = text_attribute(slots, detail, 1001, has_tag);
  if (detail_name.size() > 127) detail_name.resize(127);
  int use_id = has_tag ? 0 : 1;
  const std::string mpart = text_attribute(slots, detail, 21001, has_mpart);
  const std::string ext = text_attribute(slots, detail, 21002, has_ext);
  const std::string node_text = text_attribute(slots, detail, 21003, has_node);
  const std::string ref_assy = text_attribute(slots, detail, 21101, has_ref);
  std::string geom;
  // When this text is missing or is just a number sign with digits, the file is named from the
  // 21101 text if there is one, else from the detail name.
  const bool accepted = has_mpart && is_geom_file_text(mpart.c_str());
  if (accepted) {
    geom = mpart;
    use_id = 0;
    // Without leaf_geom the 21002 text replaces the 21001 text as the file name. With it the 21001
    // text stays, and the 21003 text takes the place of the detail name if 21002 is present too.
    if (has_ext && !run_settings.nx_writer.leaf_geom) geom = ext;
    if (has_ext && has_node && run_settings.nx_writer.leaf_geom) detail_name = node_text;
  } else {
    geom = has_ref ? ref_assy : detail_name;
  }
  const bool geom_source = accepted || has_ref;
  const std::string geom_in = geom;

  int geom_overflow = 0, name_overflow = 0;
  bool geom_replaced = false;
  std::string text = geom;
  build_part_file_name(path, text, geom_overflow, prefix, base, detail, use_id, scale, mirror, 3441);
  // A second try, with the detail name. Its result stands even if it overflows again, in which
  // case the path is already the abbreviated one built from the detail number.
  if (geom_overflow && geom_source) {
    if (nx_write.debug) log_debug("Re-processing with geom_file_text '%s'\n", detail_name.c_str());
    text = detail_name;
    build_part_file_name(path, text, name_overflow, prefix, base, detail, use_id, scale, mirror, 3441);
    geom_replaced = true;
  }
  // The rest of the code relies on this ending: both unique_part_path and write_one_sub_part cut
  // four characters off without looking.
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".prt") != 0) path += ".prt";
  const std::string file_base = last_component(path).substr(0, last_component(path).size() - 4);
  // Asked before write_one_sub_part appends the entry, so the first ditto of a path finds it
  // unlisted.
  const bool fresh = !path_listed(path);
  if (fresh) {
    log_info("\n");
    log_info("INFO >>>\n");
  }
  bool node_done = false;
  if (geom_replaced) {
    if (fresh) {
      log_warning("INFO [WARNING] < Geomfile derived from geometry part name \n");
      log_warning("INFO [WARNING]   '%s'\n", geom_in.c_str());
      log_warning("INFO [WARNING]   exceeds UG max\n");
      log_warning("INFO [WARNING]   DETAIL name will be used instead\n");
      if (name_overflow) log_warning("INFO [WARNING]   DETAIL name also exceeds UG max\n");
      log_warning("INFO [WARNING]   Geomfile name has been abbreviated to '%s' >\n", path.c_str());
    }
    // Neither text fitted, so the node takes the file's own base name and the 30 character pass is
    // skipped.
    if (name_overflow) {
      node = file_base;
      node_done = true;
      if (fresh) {
        log_warning("INFO [WARNING] < Node text derived from detail name exceeds UG max\n");
        log_warning("INFO [WARNING]   Node text name has been abbreviated to '%s' >\n", node.c_str());
      }
    }
  }
  if (!node_done) {
    std::string built;
    int first_overflow = 0, second_overflow = 0;
    text = detail_name;
    build_part_file_name(built, text, first_overflow, prefix, base, detail, use_id, scale, mirror, 30);
    if (first_overflow && geom_source) {
      if (nx_write.debug) log_debug("re-processing with geom_file_text '%s'\n", geom_in.c_str());
      text = geom_in;
      // Passes 0 for use_id, so the file text is tried even when the detail has no name and the
      // first pass went straight to its number.
      build_part_file_name(built, text, second_overflow, prefix, base, detail, 0, scale, mirror, 30);
    }
    // Drops the directories but keeps a concatenated prefix: "out/car_bolt" gives "car_bolt".
    node = last_component(built);
    if (first_overflow && fresh) {
      log_warning("INFO [WARNING] < Node text derived from Detail name exceeds UG max\n");
      if (geom_source) {
        log_warning("INFO [WARNING]   GEOM FILE name will be used instead\n");
        if (second_overflow) {
          log_warning("INFO [WARNING]   GEOM FILE name also exceeds UG max\n");
          log_warning("INFO [WARNING]   Node text name has been abbreviated to '%s' >\n", node.c_str());
        }
      }
    }
  }
  if (nx_write.debug && fresh) {
    log_debug("INFO ASSY:%s:\n", base.c_str());
    log_debug("INFO ASSY:[INPUT] :DETAIL    :%s:\n", detail_name.c_str());
    log_debug("INFO ASSY:[OUTPUT]:NODE TEXT :%s:\n", node.c_str());
    log_debug("INFO ASSY:[INPUT] :REF ASSY  :%s:\n", ref_assy.c_str());
    if (has_mpart) log_debug("INFO ASSY:[INPUT] :GEOM FILE :%s:\n", mpart.c_str());
    else log_debug("INFO ASSY:[INPUT] :GEOM FILE :<not specified>:\n");
    log_debug("INFO ASSY:[OUTPUT]:GEOM FILE :%s:\n", path.c_str());
    log_debug("INFO ASSY:[GCO]:ID:%d:SCALE:%f:MIRROR:%s:\n", detail, scale, mirror < 0 ? "yes" : "no");
    log_debug("INFO <<<\n\n");
  }
  return 0;
}

// Looks for the bare file name in the search directories in order, then for the path as given. For
// "out/bolt.prt" with directories /a and /b it tries /a/bolt.prt, /b/bolt.prt and out/bolt.prt,
// and the first regular file wins.
int find_ug_part(const std::string& path, std::string& found) {
  if (!search_read) {
    search_dirs.clear();
    read_search_path("VX_UG_SEARCH_PATH", search_dirs);
    search_read = true;
  }
  // split_file_path takes a writable buffer, so it works on a terminated copy and path stays
  // intact for the last test.
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back('\0');
  char *directory = nullptr, *name = nullptr, *extension = nullptr;
  if (split_file_path(buffer.data(), &directory, &name, &extension) == 0 && name) {
    for (const std::string& dir : search_dirs) {
      std::string candidate = dir;
      candidate += '/';
      candidate += name;
      if (extension) {
        candidate += '.';
        candidate += extension;
      }
      if (os_file_is_regular(candidate.c_str())) {
        found = candidate;
        return 1;
      }
    }
    if (!search_dirs.empty() && nx_write.debug) {
      log_debug("INFO : Cannot find Unigraphics Part %s.%s in Search Path\n", name, extension ? extension : "");
      log_debug("        Looking in Current directory\n");
    }
  }
  if (os_file_is_regular(path.c_str())) {
    found = path;
    return 1;
  }
  return 0;
}

// Needs no detail, because write_one_sub_part records each ditto's slot in the entry that stands
// for it. The pointer goes into the list, so use it before the list next changes.
const Nx_subpart_entry* find_sub_part(int ditto, double scale, int mirror) {
  for (const Nx_subpart_entry& e : nx_subpart_list) {
    if (e.mirror != mirror || e.scale == 0) continue;
    if (std::fabs(scale / e.scale - 1) >= 1e-6) continue;
    if (std::find(e.dittos.begin(), e.dittos.end(), ditto) != e.dittos.end()) return &e;
  }
  return nullptr;
}

// The details whose sub-parts are being written, outermost first.
static std::vector<int> details_open;

static int write_one_sub_part(GCO_block_struct& block, int ditto, int detail, const double transform[9], double scale,
                              int macro);

int write_sub_part(GCO_block_struct& block, int ditto, int detail, const double transform[9], double scale, int macro) {
  // A detail met again below itself would nest without end.
  if (std::find(details_open.begin(), details_open.end(), detail) != details_open.end()) {
    log_error("ERROR : detail %d holds a ditto of itself\n", detail);
    return -1;
  }
  // Holds the chain of open details, not those already finished: A inside B inside A is refused,
  // while two dittos of A side by side are fine because the first is popped before the second is
  // met.
  details_open.push_back(detail);
  const int result = write_one_sub_part(block, ditto, detail, transform, scale, macro);
  details_open.pop_back();
  return result;
}

// Gives 0 when the part is listed, reused or written. A new part goes through fixed stages: nested
// sub-parts, opening, members, dittos, save, reference sets, second save, close, and replacement
// of the file. Nested parts come first so that one part is open for writing at a time and their
// files exist when this part places them.
static int write_one_sub_part(GCO_block_struct& block, int ditto, int detail, const double transform[9], double scale,
                              int macro) {
  double determinant = 0;
  transform_determinant(transform, &determinant);
  // A negative determinant means the transform mirrors; zero counts as unmirrored.
  const int mirror = determinant < 0 ? -1 : 1;
  std::string path, node;
  make_sub_part_names(block.gco_data, ditto, mirror, scale, path, node);
  path = unique_part_path(path, detail, scale, mirror);
  if (const long holder = first_holder(path, detail, scale, mirror); holder >= 0) {
    Nx_subpart_entry& e = nx_subpart_list[static_cast<std::size_t>(holder)];
    // Records the ditto with the existing part, so that find_sub_part can resolve it. The dittos
    // and components vectors run parallel, so they are extended together and once per ditto.
    if (std::find(e.dittos.begin(), e.dittos.end(), ditto) == e.dittos.end()) {
      e.dittos.push_back(ditto);
      e.components.push_back(node);
    }
    return 0;
  }
  Nx_subpart_entry entry;
  entry.dittos.push_back(ditto);
  entry.components.push_back(node);
  entry.detail = detail;
  entry.scale = scale;
  entry.mirror = mirror;
  entry.part_file = path;
  // Appended before anything is written, so that nested sub-parts see this name as taken.
  nx_subpart_list.push_back(entry);
  // The position is kept rather than a reference, as nested writes append to the list.
  const std::size_t index = nx_subpart_list.size() - 1;

  const int units_code = units_code_of_run();
  std::string found;
  if (!run_settings.delete_parts && find_ug_part(path, found) &&
      !names_one_file(found, nx_part_file_name(nx_write.top_part_name))) {
    if (reusable_part(found, units_code)) {
      log_warning("WARNING : Sub-part %s already exists\n", path.c_str());
      log_warning("        : as %s\n", found.c_str());
      log_info("INFO : - this will be used in the assembly\n");
      // The entry now stands for the file that was found, perhaps in a search directory, and
      // renamed_entry moves the index from the built path to that one.
      nx_subpart_list[index].state = 1;
      nx_subpart_list[index].part_file = found;
      renamed_entry(index);
      return 0;
    }
    // A file that is no part of this form or in other units is replaced.
    log_warning("WARNING : Sub-part %s exists but is not a usable part in these units\n", found.c_str());
    log_warning("        : it will be written anew\n");
  }

  const DETAIL* members = detail_record(block, detail);
  if (!members) return -1;
  // The members' ids, read now: nested writes may move the slot array.
  const std::vector<int> ids(members->member_ids, members->member_ids + std::max(members->num_ents, 0));
  // Folds the mirror into the factor: scale 2 mirrored gives -2. A mirrored detail at scale 1
  // gives -1, which also differs from 1 and so is written from a transformed copy.
  const double f = mirror * scale;
  const bool scaled = std::fabs(f - 1) > 1e-7;
  GCO_block_struct copy{};
  // The slot of the run's block each slot of the copy stands for.
  std::vector<int> sources;
  Account_of_copy account_copy;
  bool have_copy = false;
  int result = 0;
  int written = 0;
  // The counters are saved and zeroed so that this part's errors can be told from the caller's;
  // they are merged after the loop.
  const int outer_errors = nx_write.error_count;
  const int outer_flag = run_error_flag;
  const Nx_placing outer_placing = nx_placing;
  const double outer_tolerance = nx_write.saved_distance_tolerance;
  int last_status = 0;
  nx_write.error_count = 0;
  run_error_flag = 0;
  // Opened means a part has been begun whose file is still to be settled or given up; settled
  // means the new file has taken its place.
  bool opened = false;
  bool settled = false;
  const std::string part_name = path.substr(0, path.size() - 4);
  // Gives the members usage 'g' again on success and failure alike. With a copy the run's own
  // slots were not marked as a group, so there is nothing to undo.
  auto restore_usage = [&]() {
    if (have_copy) return;
    for (int id : ids)
      if (id > 0 && id < block.num_ents && block.gco_data[id].header) block.gco_data[id].header->usage = 'g';
  };
  // Runs once. A failing step breaks out to the common clean-up below, which a return from inside
  // would skip.
  do {
    if (scaled) {
      if (copy_detail_block(&block, detail, &copy, sources) != 0) {
        log_error("ERROR : Error copying detail to gco block\n");
        result = -1;
        break;
      }
      have_copy = true;
      // Scales about the origin with no translation: a factor of -2 takes (1, 2, 3) to (-2, -4,
      // -6), so the mirror is an inversion through the origin.
      const Gco_transform diagonal = {{f, 0, 0}, {0, f, 0}, {0, 0, f}, {0, 0, 0}};
      if (transform_entities(&copy, 1, copy.num_ents, diagonal) != 0) log_error("ERROR : Error scaling detail \n");
    }
    bool assembly = false;
    for (int id : ids) {
      if (id <= 0 || id >= block.num_ents) continue;
      const int type = kind(block.gco_data[id]);
      if (type == GCO_DITTO) {
        assembly = true;
        const DITTO* child = static_cast<const DITTO*>(block.gco_data[id].entity);
        if (!child) continue;
        double product[9];
        // The child gets the transform and scale accumulated from the top, since its part is
        // written at final size. A child of scale 0.5 in a detail of scale 2 comes to 1 and needs
        // no scaled copy, and two mirrors cancel in the determinant.
        mat3_multiply(child->transform, transform, product);
        result = write_sub_part(block, id, child->detail_id, product, scale * child->scale, 0);
        if (result != 0) {
          log_error("ERROR : Error Creating Scaled Detail \n");
          break;
        }
      } else if (type == GCO_CSGSOL) {
        const CSGSOL* csg = static_cast<const CSGSOL*>(block.gco_data[id].entity);
        // The operands of an operation sit at positions 1 and 2 of its row. Those that are dittos
        // need a part of their own before this one is written.
        for (int op = 0; csg && result == 0 && op < csg->noper; ++op)
          for (int k = 1; k <= 2 && result == 0; ++k) {
            const int operand = csg->oper[op][k];
            if (operand <= 0 || operand >= block.num_ents || kind(block.gco_data[operand]) != GCO_DITTO) continue;
            const DITTO* macro_ditto = static_cast<const DITTO*>(block.gco_data[operand].entity);
            if (!macro_ditto) continue;
            // A macro part is written at the ditto's own transform and scale, not multiplied by
            // this detail's. The last argument makes the nested call skip placing the dittos it
            // holds.
            result = write_sub_part(block, operand, macro_ditto->detail_id, macro_ditto->transform, macro_ditto->scale, 1);
            if (result != 0) log_error("ERROR : Error Creating Scaled Macro Primitive \n");
          }
        if (result != 0) break;
      }
    }
    if (result != 0) break;
    if (!have_copy)
      for (int id : ids)
        if (id > 0 && id < block.num_ents && block.gco_data[id].header) block.gco_data[id].header->usage = 'n';
    tag_t part = NULL_TAG;
    if (open_top_part(part_name.c_str(), NX_PART_PLAIN, units_code, assembly, part) != 0) {
      log_screen("Error in opening a sub-part (%s) in Unigraphics system\n", path.c_str());
      log_error("ERROR : Error in opening a sub-part (%s) in Unigraphics system\n", path.c_str());
      result = -1;
      break;
    }
    opened = true;
    // From here ids in writes refer to source, while ids still refers to the run's block; the two
    // numberings must not be mixed when a copy is in use.
    GCO_block_struct& source = have_copy ? copy : block;
    if (have_copy) account_copy.open(copy, sources);
    // An unscaled detail shares the block with the rest of the run, so its member list is passed
    // along; a copy gets no list.
    set_colour_palette(source.gco_data, source.num_ents, have_copy ? nullptr : &ids);
    // The sub-part's solids go through a file of their own.
    finish_solid_part();
    std::vector<int> writes;
    if (have_copy)
      for (int id = 1; id < copy.num_ents; ++id) writes.push_back(id);
    else
      writes = ids;
    if (run_settings.smart) {
      std::vector<int> expressions;
      for (int id : writes)
        if (id > 0 && id < source.num_ents && kind(source.gco_data[id]) == GCO_EXPRESSION) expressions.push_back(id);
      if (!expressions.empty())
        create_expressions(source.gco_data, source.num_ents, static_cast<int>(expressions.size()), expressions.data());
    }
    // Set after the nested writes and just before the members, which are written under it.
    std::copy(transform, transform + 9, nx_placing.matrix);
    nx_placing.scale = scale;
    const int created_before = nx_write.entities_created;
    std::vector<tag_t> tags;
    // The sketches first, each on its layer.
    for (int id : writes)
      if (id > 0 && id < source.num_ents && kind(source.gco_data[id]) == GCO_SKETCH &&
          source.gco_data[id].header->usage == 'n')
        wr_sketch_ug(source.gco_data, source.num_ents, id);
    for (int id : writes) {
      if (id <= 0 || id >= source.num_ents) continue;
      const int type = kind(source.gco_data[id]);
      // Sketches are already written, dittos follow in their own loop below, and empty slots have
      // type -1.
      if (type == GCO_DITTO || type == GCO_SKETCH || type < 0) continue;
      // A failed member is counted and the rest still go in, so one bad entity does not lose the
      // part.
      if (write_member_entity(path.c_str(), source.gco_data, source.num_ents, id, scale, &tags) != 0) ++nx_write.error_count;
    }
    // The detail's model views; a scaled copy holds the members as its own.
    if (have_copy)
      build_pmi_view_list(copy, 0);
    else
      build_pmi_view_list(block, detail);
    // The placed sub-parts' dittos are the run's block's own.
    account_copy.close();
    // Uses the run's block even for a scaled detail, because the sub-part list records the block's
    // ditto slots. It must follow account_copy.close, or the account would read these ids as slots
    // of the copy.
    if (!macro)
      for (int id : ids) {
        if (id <= 0 || id >= block.num_ents || kind(block.gco_data[id]) != GCO_DITTO) continue;
        ENTITY_HEADER* h = block.gco_data[id].header;
        if (nx_write.debug) {
          log_debug("   <DIAGS> - calling process_entity for ditto %d\n", id);
          log_debug("   <DIAGS> - ug2file = '%s'\n", path.c_str());
        }
        h->usage = 'n';
        if (write_member_entity(path.c_str(), block.gco_data, block.num_ents, id, scale, &tags) != 0) ++nx_write.error_count;
        h->usage = 'g';
      }
    // Counts this part alone, as nested parts were finished before created_before was taken.
    written = nx_write.entities_created - created_before;
    if (run_settings.nx_writer.write_attrs) {
      int count = 0;
      wr_part_attrs(block.gco_data, detail, part, count);
    }
    if (set_iso_work_view() != 0) {
      log_error("ERROR : Error in defining view for sub-part in Unigraphics system\n");
      run_error_flag = 1;
    }
    if (run_settings.smart) blank_datums_and_sketches();
    // Both values are nearly the same length: 3.94e-07 inch times 25.4 is about 1.0008e-05 mm.
    const int tolerance = UF_MODL_set_distance_tolerance(units_code == NX_UNITS_MM ? 1.001e-05 : 3.94e-07);
    if (tolerance != 0) {
      log_error("ERROR : Error %d in setting distance tolerance in Unigraphics system\n", tolerance);
      log_error("ERROR : %s\n", uf_fail_text(tolerance).c_str());
      run_error_flag = 1;
    }
    last_status = UF_PART_save();
    if (last_status != 0) {
      log_error("ERROR : Error %d in saving a sub-part in Unigraphics system\n", last_status);
      log_error("ERROR : %s\n", uf_fail_text(last_status).c_str());
      // The part is closed but stays marked as opened, so the clean-up gives up the new file and
      // keeps the old one.
      result = last_status;
      UF_PART_close(part, 1, 1);
      break;
    }
    // Works on the part just saved, so the membership it adds reaches the file only through the
    // second save below.
    add_solids_to_model_ref_set(part);
    const std::string& ref_set = run_settings.nx_writer.assy_ref_set;
    // A detail without members still gets the named reference set, empty.
    if (!ref_set.empty() && ids.empty()) {
      const double origin[3] = {0, 0, 0};
      const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      tag_t set = NULL_TAG;
      const int status = UF_ASSEM_create_ref_set(ref_set.c_str(), origin, identity, nullptr, 0, &set);
      if (status != 0) {
        log_error("ERROR : Error %d in creating ref set '%s'\n", status, ref_set.c_str());
        log_error("ERROR : %s\n", uf_fail_text(status).c_str());
      }
    }
    report_uf_error("UF_PART_save", UF_PART_save());
    // The part is closed before settle_part_file puts the new file in place.
    last_status = UF_PART_close(part, 1, 1);
    if (last_status != 0) {
      log_error("ERROR : Error %d in closing a sub-part in Unigraphics system\n", last_status);
      log_error("ERROR : %s\n", uf_fail_text(last_status).c_str());
      result = last_status;
      break;
    }
    // The whole part replaces its file; the parts that place it read it.
    if (settle_part_file(part_name.c_str(), true) != 0) {
      // Cleared so that the clean-up does not settle the same file a second time.
      opened = false;
      result = -1;
      break;
    }
    opened = false;
    settled = true;
    // The flag is 0 or 1, so a failed view or tolerance step adds one error to the part's count.
    nx_write.error_count += run_error_flag;
  } while (false);
  // A part that failed leaves the old file as it was.
  if (opened) settle_part_file(part_name.c_str(), false);
  // The write may have given the path a new file, so the key taken earlier no longer holds.
  mark_stale(index);
  finish_solid_part();
  if (have_copy) free_gco_block(&copy);
  restore_usage();
  // The caller may itself be a sub-part in progress, so its placing and tolerance are put back
  // whether this write succeeded or not.
  nx_placing = outer_placing;
  nx_write.saved_distance_tolerance = outer_tolerance;
  // The sub-part's errors join the leg's; none of the earlier are lost.
  const int sub_errors = nx_write.error_count;
  const int sub_flag = run_error_flag;
  // If the caller had 2 errors and this part made 3, error_count returns to 2 and
  // subpart_error_count grows by 3. Nested parts have already added theirs in the same way.
  nx_write.subpart_error_count += sub_errors;
  nx_write.error_count = outer_errors;
  run_error_flag = outer_flag != 0 || sub_flag != 0 ? 1 : 0;
  // A part whose file was never written (not made, not saved, not
  // settled) is reported as a failure to write its file, not as an
  // incomplete one.
  const int file_status = settled || last_status != 0 ? last_status : -1;
  end_of_write_messages(path.c_str(), written, result, file_status, sub_errors);
  return result;
}
