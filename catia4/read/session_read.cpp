/*
 * Reads the models a session refers to into the GCO block and puts each where the session places
 * it. read_catses_session opens the session, lets collect_models walk the chain of the master work
 * space into a list of instances, and closes the file before any model is read.
 * explode_session_models then looks for the file of each listed model and either shares it as a
 * detail with one ditto per instance or transforms its entities in place. A model that cannot be
 * found sets the read error flag and the remaining instances still go on.
 */
#include "catia4/read/session_read.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "catia4/decode/structure_slots.h"
#include "catia4/read/assembly_file.h"
#include "catia4/read/product_paths.h"
#include "catia4/read/session_file.h"
#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/records/structure.h"
#include "model_ops/detail_explosion.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The index from record numbers to element positions, and the models of
// the master work space's chain.
bool collect_models(Session_file& file, std::vector<Session_model_item>& list) {
  bool positional = false;
  const std::vector<long> index = index_session_records(file, positional);
  // Takes off the 100 spare slots that index_session_records adds, leaving the number of
  // doublewords in the index block as the bound for the chain.
  const long records = static_cast<long>(index.size()) - 100;

  const std::vector<unsigned char> mws = file.read_session_workspace(2);
  if (mws.empty()) {
    log_error("Error failed to read master work space record\n");
    return false;
  }
  // Too few pointers means a session without models, not a failure: the list stays empty and the
  // read succeeds.
  if (file.entry_pointer_count(mws) < 2) {
    log_error("Error < 2 extra ptrs on mwsp record\n");
    return true;
  }
  // The chain returns to the master work space.
  const long end = positional ? file.ira(2) : Session_file::entry_number(mws);
  std::set<int> seen;
  for (int next = file.entry_next(mws, positional); next != end;) {
    if (!seen.insert(next).second || static_cast<long>(seen.size()) > records) {
      log_error("Error: session record %d met twice in the chain: chain ended\n", next);
      break;
    }
    // A broken link ends the walk, and the models collected so far are kept.
    if (next < 0 || static_cast<size_t>(next) >= index.size() || index[static_cast<size_t>(next)] <= 0) {
      log_error("Error failed to read record\n");
      break;
    }
    const std::vector<unsigned char> entry = file.read_session_element(index[static_cast<size_t>(next)]);
    if (entry.empty()) {
      log_error("Error failed to read record\n");
      break;
    }
    collect_session_model(file, index, next, file.entry_reference(entry), list);
    if (file.entry_pointer_count(entry) < 2) log_error("Error < 2 extra ptrs on record\n");
    next = file.entry_next(entry, positional);
    // -1 from an entry too short for a pointer ends the walk quietly; a negative number that was
    // really stored goes round again and is reported above.
    if (next < 0 && entry.size() < 44) break;
  }
  return true;
}

// The candidates of a model: its directory, the session's own directory
// (with the model's directory when that is relative), each search-path
// directory and the current directory, the name with ".model".
std::vector<std::string> session_candidates(const Session_model_item& item, const Assembly_read_options& o,
                                            const std::string& own_directory) {
  // For model WHEEL in directory parts with search path /lib, the candidates include
  // parts/WHEEL.model first, then /lib/WHEEL.model, and WHEEL.model last. The search path is tried
  // without the item's directory.
  const std::string file = item.model_name + ".model";
  std::vector<std::string> c;
  if (!o.only_search_path) {
    const std::string written = item.directory.empty() ? file : item.directory + "/" + file;
    if (!item.directory.empty()) c.push_back(written);
    const std::string beside = beside_own_file(written, own_directory);
    if (!beside.empty()) c.push_back(beside);
  }
  for (const std::string& d : o.search_path) c.push_back(d + "/" + file);
  if (!o.only_search_path) c.push_back(file);
  return c;
}

void explode_session_models(const std::vector<Session_model_item>& list, GCO_block_struct& block,
                            const Assembly_read_options& o, Product_paths& paths, const std::string& own_directory,
                            bool keep) {
  const bool component = o.component_mode >= 1 && o.component_mode <= 3 && !o.component.empty();
  bool searching = component;
  Detail_tags details;
  for (const Session_model_item& item : list) {
    // With a component given, items are skipped up to the first match and the loop ends at the
    // item after it, so at most one instance is taken.
    if (component && !searching) break;
    if (searching) {
      if (item.model_name != session_file_name(o.component)) continue;
      searching = false;
    }
    // Entities from this number on are those the coming read adds, which is how place_in_place
    // knows what to move.
    const int first = block.num_ents;
    // When a detail with the model's name is found, no file is read again. Without keep there is
    // no detail to share, so the model is read for each instance.
    int detail = keep ? find_detail_by_tag(block, item.model_name, details) : -1;
    bool read = false;
    if (detail < 0) {
      log_info(" Leaf node %s %s/%s\n", item.model_name.c_str(), item.directory.c_str(), item.model_name.c_str());
      for (const std::string& candidate : session_candidates(item, o, own_directory)) {
        std::string real;
        const int found = paths.check(candidate, real);
        // These two results end the search without trying further candidates, and the model is
        // then reported as not located.
        if (found == PRODUCT_PATH_ON_CHAIN || found == PRODUCT_PATH_TOO_DEEP) break;
        if (found != PRODUCT_PATH_FOUND) continue;
        std::vector<int> members;
        // A file that was found but could not be read does not end the search: the next candidate
        // is tried.
        if (!o.read_model || o.read_model(real, block, members) != 0) continue;
        read = true;
        if (keep) {
          detail = make_model_detail(block, members, item.model_name, real, item.model_name);
          if (detail >= 0) {
            log_info("Add detail %d %s\n", detail, item.model_name.c_str());
            log_info("   containing %d dittos ", static_cast<int>(members.size()));
            for (int m : members) log_continue("%d ", m);
            log_continue("\n");
          }
        }
        break;
      }
      if (!read) {
        log_error("Error: Failed to locate catia model\n%s\n", item.model_name.c_str());
        log_screen("    Error Locating: %s\n", item.model_name.c_str());
        set_read_error_flag();
      }
    }
    Assembly_part placed;
    std::memcpy(placed.transform, item.placement, sizeof placed.transform);
    placed.instance_name = item.instance_id;
    double scale, matrix[9], translation[3];
    assembly_placement(placed, scale, matrix, translation);
    if (run_settings.debug_level != 0)
      for (int r = 0; r < 4; ++r)
        log_debug("%lf %lf %lf\n", item.placement[3 * r], item.placement[3 * r + 1], item.placement[3 * r + 2]);
    if (!keep) {
      if (!read) continue;
      log_info("Explode detail %d %s\n", first, item.model_name.c_str());
      Gco_transform m;
      for (int r = 0; r < 3; ++r) {
        // The scale is multiplied into the matrix rows and the translation fills row 3: scale 2,
        // an identity matrix and translation (10, 0, 0) give rows (2,0,0), (0,2,0), (0,0,2),
        // (10,0,0).
        for (int c = 0; c < 3; ++c) m[r][c] = matrix[3 * r + c] * scale;
        m[3][r] = translation[r];
      }
      place_in_place(block, first, m);
      continue;
    }
    if (detail < 0) {
      log_error("Error failed to create ditto %s\n", item.model_id.c_str());
      continue;
    }
    // Nine matrix values, then the translation from index 9. The scale is not multiplied in here,
    // since create_ditto takes it separately.
    double transform[12];
    std::memcpy(transform, matrix, sizeof matrix);
    std::memcpy(transform + 9, translation, sizeof translation);
    DITTO* ditto = create_ditto(2710, detail, scale, transform);
    // A null ditto is not appended and ends in the same error as a failed append.
    const int id = ditto ? append_structure_slot(block, GCO_DITTO, ditto, 'n', "CATSES") : -1;
    if (id < 0) {
      log_error("Error failed to create ditto %s\n", item.model_id.c_str());
      continue;
    }
    if (!item.instance_id.empty()) add_tag_attribute(block.gco_data, id, item.instance_id.c_str());
    log_info("Add ditto %d %s inst detail %d %s in file %s\n", id, item.instance_id.c_str(), detail,
             item.model_id.c_str(), item.model_name.c_str());
  }
}

}  // namespace

// Returns -1 when the session or its master work space cannot be read, and otherwise 0, even when
// models were not located or exploding failed.
int read_catses_session(const std::string& path, GCO_block_struct& block, const Assembly_read_options& options) {
  Session_file file;
  if (check_session_file(file, path) < 0) return -1;
  std::vector<Session_model_item> list;
  const bool ok = collect_models(file, list);
  // The list holds its own copies of names and placements, so the session's bytes can be released
  // before the models are read.
  file.close();
  if (!ok) return -1;
  Product_paths paths;
  paths.start(path, options.search_path);
  // "component" and "components" place the entities where they are read.
  const bool component = options.component_mode >= 1 && options.component_mode <= 3 && !options.component.empty();
  // In-place reading needs a named component in mode 1 or 2 without explode. With explode the
  // dittos are built first, because explode_details works on them afterwards.
  const bool keep = options.explode || !component || options.component_mode == 3;
  explode_session_models(list, block, options, paths, std::filesystem::path(path).parent_path().string(), keep);
  if (options.explode && explode_details(&block) != 0) log_error("Error in Exploding structure\n");
  return 0;
}
